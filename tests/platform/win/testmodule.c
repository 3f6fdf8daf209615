/* A library with one function, found and bound by name in the loader's tests. */
__attribute__((visibility("default"))) int qvTestAnswer(void) { return 42; }
