// A library message without the entry the helper calls.
extern "C" __attribute__((visibility("default"))) int vlSomethingElse(void) { return 1; }
