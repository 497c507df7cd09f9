// Returns the constant 3 and depends on no header or other function.
int SharedHelper() {
    return 3;
}
