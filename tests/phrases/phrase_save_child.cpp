// Saves one of two phrase libraries over and over, alternating, until it is killed.
// Usage: phrase_save_child <phrases.json>
#include <string>

#include "common/json.h"
#include "phrases/phrase_store.h"
#include "save_crash_libraries.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    try {
        const quillet::Json libraries[]
            = { quillet::testing::crash_library(0), quillet::testing::crash_library(1) };
        for (unsigned long i = 0;; ++i)
            quillet::phrases::save_phrases(libraries[i % 2], argv[1]);
    } catch (...) {
        return 1;  // a save that failed: the test sees the exit status instead of an abort
    }
}
