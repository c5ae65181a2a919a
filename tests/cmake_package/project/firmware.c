/* A tiny application: counts in RAM from an initialised value. */
volatile unsigned counter = 0x1234;

__attribute__((section(".text.reset_handler"))) void reset_handler(void) {
    for (;;)
        ++counter;
}
