// The maps from a handle to the C++ object that wraps it. Objects that own their
// handle are permanent; an object made up for a handle nobody wraps is temporary and
// is deleted at the next idle time, so callers must not keep such pointers.
#pragma once

#include <functional>
#include <unordered_map>

template <class Handle, class Object>
class CHandleMap {
public:
    // makeTemporary builds the temporary object for a handle; forget clears an object's
    // handle before it is deleted, so that its destructor leaves the handle alone.
    CHandleMap(std::function<Object*(Handle)> makeTemporary, std::function<void(Object*)> forget)
        : m_makeTemporary(std::move(makeTemporary)), m_forget(std::move(forget)) {}
    // Temporary objects still alive when the thread ends go with it; their handles stay.
    ~CHandleMap() { DeleteTemp(); }
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    Object* FromHandle(Handle h) {
        if (!h)
            return nullptr;
        if (Object* o = LookupPermanent(h))
            return o;
        auto it = m_temporary.find(h);
        if (it != m_temporary.end())
            return it->second;
        Object* o = m_makeTemporary(h);
        m_temporary[h] = o;
        return o;
    }
    Object* LookupPermanent(Handle h) const {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    void SetPermanent(Handle h, Object* o) { m_permanent[h] = o; }
    void RemoveHandle(Handle h, Object* o) {
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == o)
            m_permanent.erase(it);
        auto t = m_temporary.find(h);
        if (t != m_temporary.end() && t->second == o)
            m_temporary.erase(t);
    }
    void DeleteTemp() {
        auto temp = std::move(m_temporary);
        m_temporary.clear();
        for (auto& [h, o] : temp) {
            m_forget(o);
            delete o;
        }
    }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, Object*> m_temporary;
    std::function<Object*(Handle)> m_makeTemporary;
    std::function<void(Object*)> m_forget;
};
