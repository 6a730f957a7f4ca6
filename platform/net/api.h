// Everything the network area gives the program.
#pragma once
#include "platform/net/wininet_defs.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "platform/net/url_parse.h"
#include "platform/net/winsock_api.h"
