// A shared library that stands in for the editing component in the module table's
// search tests: loading it proves which folder the table took it from.
extern "C" __attribute__((visibility("default"))) int CorvaleModuleStubMark() {
    return 42;
}
