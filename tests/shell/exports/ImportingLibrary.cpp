// A library that imports the program's exports, as a library linked against the connection
// engine's import library would: it refers to the members by their symbols and defines none of
// them, so it binds only in a process whose program exports them.
#include <cstdint>

extern "C" {
long ImportedGetMajorCode(const void*) __asm__("_ZNK7CStatus12GetMajorCodeEv");
long ImportedGetMinorCode(const void*) __asm__("_ZNK7CStatus12GetMinorCodeEv");
void ImportedGetMajorDesc(void*, const void*) __asm__("_ZNK7CStatus12GetMajorDescEv");
void ImportedGetMinorDesc(void*, const void*) __asm__("_ZNK7CStatus12GetMinorDescEv");
void* ImportedAssign(void*, const void*) __asm__("_ZN18CAuthorizationInfoaSERKS_");
int ImportedIsInitialized(const void*) __asm__("_ZNK7CPortix13IsInitializedEv");
}

extern "C" __attribute__((visibility("default"))) std::uintptr_t VlImportedExports(int n)
{
    const std::uintptr_t imports[] = {
        reinterpret_cast<std::uintptr_t>(&ImportedGetMajorCode), reinterpret_cast<std::uintptr_t>(&ImportedGetMinorCode),
        reinterpret_cast<std::uintptr_t>(&ImportedGetMajorDesc), reinterpret_cast<std::uintptr_t>(&ImportedGetMinorDesc),
        reinterpret_cast<std::uintptr_t>(&ImportedAssign),       reinterpret_cast<std::uintptr_t>(&ImportedIsInitialized),
    };
    return n >= 0 && n < 6 ? imports[n] : 0;
}
