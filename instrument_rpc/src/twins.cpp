// Stdcall twins (VB_ functions).
