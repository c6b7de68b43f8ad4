// Input scripts from outside: every line is accepted as a command or refused with its line
// number; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mega::InputScript script;
    std::string error;
    script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", error);
    return 0;
}
