// Names registered by the program (window messages and clipboard formats share one
// table, as on the real system): the same name always gives the same number, numbers
// come from 0xC000 upwards in registration order (internal).
#pragma once

#include <string>

#include "platform/core/wintypes.h"

namespace corvale::user {

constexpr UINT kFirstRegisteredName = 0xC000;
constexpr UINT kLastRegisteredName = 0xFFFF;

UINT RegisterName(const char* name);  // 0 when the name is empty or the table is full
bool NameOfRegistered(UINT value, std::string* name);

}  // namespace corvale::user
