/*
 * Defines the single record that each job kind shares with its worker.
 */
#include "job_state.h"

JobState g_bin2hexJob;
JobState g_hex2binJob;
JobState g_elf2binJob;
JobState g_elf2hexJob;
JobState g_swapJob;
JobState g_hexInfoJob;
JobState g_elfInfoJob;
