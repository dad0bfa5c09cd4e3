// Built into the test programs of the sanitizer build only.

// Allocations kept for the life of the process, not ours to free: fontconfig's caches, made
// on Qt's first use of fonts; glibc's search list of locale folders, made on the first look
// for a locale while LOCPATH is set.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}
