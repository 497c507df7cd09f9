// Returns the constant 2; it cannot be linked together with the other Lower().
int Lower() {
    return 2;
}
