/*
 * Loads the calbridge library at run time and gives tests its functions as typed pointers. The
 * header supplies only the types, through decltype, so using it does not require linking against
 * the library. A test calls bridge() for the shared instance and should check complete() before it
 * calls through a pointer.
 */
#pragma once

#include <dlfcn.h>

#include "calbridge.h"

namespace vt::test {

// The library as an outside program loads it: by file name, through dlopen.
struct Bridge {
    // Must stay the first member: the initialisers below run in order and look their names up in
    // it.
    void *handle = ::dlopen(CALBRIDGE_PATH, RTLD_NOW | RTLD_LOCAL);
    template <typename F>
    F *get(const char *name) const
    {
        // F is a function type, so the result is a pointer to it. The name is looked up as
        // written, so the library must export it unmangled; an unknown name gives null.
        return reinterpret_cast<F *>(::dlsym(handle, name));
    }
    // The type comes from the header, but the name is a plain string that the compiler cannot
    // compare with it; both must be changed together.
    decltype(&::KalSaveOccasion) save = get<decltype(::KalSaveOccasion)>("KalSaveOccasion");
    decltype(&::KalSaveOccasionEx) saveEx = get<decltype(::KalSaveOccasionEx)>("KalSaveOccasionEx");
    decltype(&::KalGetUserPath) userPath = get<decltype(::KalGetUserPath)>("KalGetUserPath");
    decltype(&::KalGetProgramPath) programPath = get<decltype(::KalGetProgramPath)>("KalGetProgramPath");
    decltype(&::LoadForDebug) loadForDebug = get<decltype(::LoadForDebug)>("LoadForDebug");
    decltype(&::KalGetCurrentUser) currentUser = get<decltype(::KalGetCurrentUser)>("KalGetCurrentUser");
    decltype(&::KalGetUserList) userList = get<decltype(::KalGetUserList)>("KalGetUserList");
    decltype(&::KalSetOccasionName) setName = get<decltype(::KalSetOccasionName)>("KalSetOccasionName");
    decltype(&::KalDeleteOccasionName) deleteName = get<decltype(::KalDeleteOccasionName)>("KalDeleteOccasionName");
    decltype(&::KalGetOccasionName) getName = get<decltype(::KalGetOccasionName)>("KalGetOccasionName");
    decltype(&::KalGetOccasionNameForUser) getNameForUser = get<decltype(::KalGetOccasionNameForUser)>(
        "KalGetOccasionNameForUser");
    decltype(&::KalAddProgram) addProgram = get<decltype(::KalAddProgram)>("KalAddProgram");
    decltype(&::KalDeleteProgram) deleteProgram = get<decltype(::KalDeleteProgram)>("KalDeleteProgram");
    decltype(&::KalAddTool) addTool = get<decltype(::KalAddTool)>("KalAddTool");
    decltype(&::KalDeleteTool) deleteTool = get<decltype(::KalDeleteTool)>("KalDeleteTool");
    decltype(&::KalAddAutoRun) addAutoRun = get<decltype(::KalAddAutoRun)>("KalAddAutoRun");
    decltype(&::KalDeleteAutoRun) deleteAutoRun = get<decltype(::KalDeleteAutoRun)>("KalDeleteAutoRun");
    decltype(&::KalOccOpenHandle) open = get<decltype(::KalOccOpenHandle)>("KalOccOpenHandle");
    decltype(&::KalOccGetNext) next = get<decltype(::KalOccGetNext)>("KalOccGetNext");
    decltype(&::KalOccGetNextEx) nextEx = get<decltype(::KalOccGetNextEx)>("KalOccGetNextEx");
    decltype(&::KalOccCloseHandle) close = get<decltype(::KalOccCloseHandle)>("KalOccCloseHandle");

    bool complete() const
    {
        // A new pointer must be added here too, or its failed lookup goes unnoticed. The handle is
        // tested as well because on Linux dlsym with a null handle searches the running program
        // instead.
        return handle && save && saveEx && userPath && programPath && loadForDebug && currentUser && userList &&
               setName && deleteName && getName && getNameForUser && addProgram && deleteProgram && addTool &&
               deleteTool && addAutoRun && deleteAutoRun && open && next && nextEx && close;
    }
};

inline const Bridge &bridge()
{
    // Loaded on first use and once per process. Nothing closes the handle, so the pointers stay
    // valid until the process ends.
    static const Bridge b;
    return b;
}

} // namespace vt::test
