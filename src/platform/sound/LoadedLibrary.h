#pragma once

#include <type_traits>

#include <dlfcn.h>

namespace platform::sound {

// Fills `library`, a table of function pointers, from the shared library
// `file`, opened for good: the sound libraries keep threads, handlers and
// state that outlive any one use. `eachFunction(resolve)` calls
// resolve(pointer, "name") for every pointer of the table. Null when the file
// cannot be opened or any function is missing, so that a half-filled table is
// never used.
template <typename Library, typename EachFunction>
const Library* loadLibrary(const char* file, Library& library, EachFunction eachFunction) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    bool complete = true;
    eachFunction([handle, &complete](auto& pointer, const char* name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
        complete = complete && pointer != nullptr;
    });
    return complete ? &library : nullptr;
}

} // namespace platform::sound
