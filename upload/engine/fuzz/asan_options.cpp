// The engine's fuzz targets load two of the suite's shared libraries (the settings library and
// the remote-call library), and each carries its own copy of the platform library: the same
// definitions twice, which the address sanitizer's strictest ODR check reports before the first
// input. Copies of one source agree in size, so only definitions that differ are reported here.
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=1";
}
