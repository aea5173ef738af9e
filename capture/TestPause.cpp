/*
 * Delays the calling thread by an environment variable's milliseconds.
 */
#include "TestPause.h"

#include <chrono>
#include <cstdlib>
#include <thread>

void TestPause(const char* variable) {
    // Unset means no pause.
    if (const char* ms = std::getenv(variable))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}
