/*
 * Keeps a process-wide list of class ids and their creators behind one mutex. CoCreateInstance
 * looks a class id up in that list and calls its creator, but only once the calling thread has
 * initialised COM. Registering an id that is already listed replaces its creator, so each id
 * appears at most once.
 */
#include "platform/com/class_registry.h"

#include <mutex>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/guid.h"

namespace corvale::com {
namespace {

struct RegisteredClass {
    CLSID clsid;
    ClassCreator creator;
};

std::mutex g_mutex;
// A function-local static is built on first use, so registrations made during other translation
// units' static start-up still find the list in place.
std::vector<RegisteredClass>& Classes() {
    static std::vector<RegisteredClass> classes;
    return classes;
}

}  // namespace

void RegisterInProcessClass(const CLSID& clsid, ClassCreator creator) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (RegisteredClass& entry : Classes()) {
        if (entry.clsid == clsid) {
            entry.creator = std::move(creator);
            return;
        }
    }
    Classes().push_back({clsid, std::move(creator)});
}

void UnregisterInProcessClass(const CLSID& clsid) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->clsid == clsid) {
            classes.erase(it);
            return;
        }
    }
}

}  // namespace corvale::com

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!corvale::com::IsComInitialized()) return CO_E_NOTINITIALIZED;
    // The creator is copied under the lock and called after the lock is released. This lets a
    // creator register or create classes itself without blocking on the non-recursive mutex.
    corvale::com::ClassCreator creator;
    {
        std::lock_guard<std::mutex> lock(corvale::com::g_mutex);
        for (const auto& entry : corvale::com::Classes()) {
            if (entry.clsid == clsid) creator = entry.creator;
        }
    }
    // Every class of ours lives in the process; a caller that allows no in-process
    // server cannot have one.
    if (!creator || !(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    // An aggregated object may only be asked for IUnknown. Any other interface with an outer
    // object answers CLASS_E_NOAGGREGATION, checked before the creator runs.
    if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    return creator(outer, riid, object);
}
