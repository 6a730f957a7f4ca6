// The Windows error codes the registry calls return.
#pragma once

#include "platform/core/wintypes.h"

namespace corvale::registry::error {

inline constexpr LONG kSuccess = 0;
inline constexpr LONG kFileNotFound = 2;
inline constexpr LONG kAccessDenied = 5;
inline constexpr LONG kInvalidHandle = 6;
inline constexpr LONG kWriteFault = 29;
inline constexpr LONG kInvalidParameter = 87;
inline constexpr LONG kMoreData = 234;
inline constexpr LONG kNoMoreItems = 259;
inline constexpr LONG kKeyDeleted = 1018;
inline constexpr LONG kChildMustBeVolatile = 1021;

}  // namespace corvale::registry::error
