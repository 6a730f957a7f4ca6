// Marks a Create that replaces its base class's on purpose. The base's form would make
// the window without what the derived class sets up around it (its template, its own
// window class, its frame or bar state), and for some classes the two forms would be
// ambiguous for the same arguments; so the base's form is left hidden, and the
// compiler's warning about hiding it is quieted for these declarations only.
#pragma once

#define AFX_HIDES_BASE_CREATE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Woverloaded-virtual\"")
#define AFX_HIDES_BASE_CREATE_END _Pragma("GCC diagnostic pop")
