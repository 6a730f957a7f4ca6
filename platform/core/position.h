// An opaque place in a collection: lists and maps hand these out and take them back.
#pragma once

struct __POSITION {};
typedef __POSITION* POSITION;
