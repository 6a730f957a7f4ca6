// A container's embedded objects, enumerated (the frames of a page, for one).
#pragma once

#include <vector>

#include "platform/com/unknown.h"

// {00000100-0000-0000-C000-000000000046}
extern const IID IID_IEnumUnknown;
// {0000011B-0000-0000-C000-000000000046}
extern const IID IID_IOleContainer;

#define OLECONTF_EMBEDDINGS 1
#define OLECONTF_LINKS 2
#define OLECONTF_OTHERS 4
#define OLECONTF_ONLYUSER 8
#define OLECONTF_ONLYIFRUNNING 16

interface IEnumUnknown : public IUnknown {
    STDMETHOD(Next)(ULONG count, IUnknown** items, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumUnknown** copy) PURE;

protected:
    ~IEnumUnknown() = default;
};

interface IOleContainer : public IUnknown {
    STDMETHOD(EnumObjects)(DWORD flags, IEnumUnknown** objects) PURE;
    STDMETHOD(LockContainer)(BOOL lock) PURE;

protected:
    ~IOleContainer() = default;
};

namespace corvale::com {

// An enumerator over a fixed list of objects, each held while the enumerator lives.
// Created with one reference.
class UnknownEnumerator final : public IEnumUnknown {
public:
    explicit UnknownEnumerator(std::vector<IUnknown*> items);
    UnknownEnumerator(const UnknownEnumerator&) = delete;
    UnknownEnumerator& operator=(const UnknownEnumerator&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Next(ULONG count, IUnknown** items, ULONG* fetched) override;
    STDMETHODIMP Skip(ULONG count) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumUnknown** copy) override;

private:
    ~UnknownEnumerator();
    std::vector<IUnknown*> m_items;
    std::size_t m_next = 0;
    ULONG m_references = 1;
};

}  // namespace corvale::com
