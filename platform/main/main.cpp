// The program's entry point, kept apart so that test programs can bring their own.
#include "app.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
