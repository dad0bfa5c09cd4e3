// The start-up reference: a C++ program that does nothing but exit, linked as
// fennaway-extract is (libstdc++ loaded, the same flags).
int main() {
    return 0;
}
