// Everything the web area gives the program.
#pragma once
#include "platform/web/web_browser.h"
#include "platform/web/doc_host.h"
#include "platform/web/html_interfaces.h"
#include "platform/web/html_document.h"
#include "platform/web/script_object.h"
