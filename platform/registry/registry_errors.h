// The Windows error codes the registry calls return.
#pragma once

#include "platform/core/win_error.h"
#include "platform/core/wintypes.h"

namespace corvale::registry::error {

inline constexpr LONG kSuccess = ERROR_SUCCESS;
inline constexpr LONG kFileNotFound = ERROR_FILE_NOT_FOUND;
inline constexpr LONG kAccessDenied = ERROR_ACCESS_DENIED;
inline constexpr LONG kInvalidHandle = ERROR_INVALID_HANDLE;
inline constexpr LONG kWriteFault = ERROR_WRITE_FAULT;
inline constexpr LONG kInvalidParameter = ERROR_INVALID_PARAMETER;
inline constexpr LONG kMoreData = ERROR_MORE_DATA;
inline constexpr LONG kNoMoreItems = ERROR_NO_MORE_ITEMS;
// Registry-only codes.
inline constexpr LONG kKeyDeleted = ERROR_KEY_DELETED;                     // the key was deleted while a handle named it
inline constexpr LONG kChildMustBeVolatile = ERROR_CHILD_MUST_BE_VOLATILE; // a stored key cannot live under a volatile one

} // namespace corvale::registry::error
