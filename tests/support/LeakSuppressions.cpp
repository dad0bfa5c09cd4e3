// Built into the test programs of the sanitizer build only.

// Allocations that fontconfig keeps for the life of the process (its caches), made on Qt's
// first use of fonts: not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
