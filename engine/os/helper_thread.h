// A thread that helps with the work of the thread that starts it and takes none of its signals.
#pragma once

#include <functional>
#include <thread>

// Starts `run` on a thread of its own that receives none of the signals sent to the program, so
// that they reach the thread that started the work (morvane-cli's stop handler expects them
// there, as the window its own). The signals a thread brings on itself by writing (past the file
// size limit, into a closed pipe) or by a fault still reach the thread that caused them.
std::thread StartHelperThread(std::function<void()> run);
