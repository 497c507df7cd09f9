#pragma once
// The USB connection to instruments: one connection per process, held here, over the serial
// character device that the "USB" entry of ports.ini names (instruments with USB show up as
// CDC-ACM devices). Every function returns non-zero for success. Safe to call from the
// user-interface thread and a transfer thread alike.

// Non-zero when a connection can be made now (the device is there) or one is open.
int GetPordexStatus();
// Opens the connection (non-zero when it stands; an open connection is kept).
int CreatePordexConnection();
// Closes the connection; harmless when none is open.
int DeletePordexConnection();
// Writes up to `count` bytes; `written` receives how many went out, which may be fewer (the
// caller writes the rest). Zero when no connection is open or the device failed.
int WritePordexDataPackage(const void* data, int count, int* written);
// Returns at once with what is pending, at most `capacity` bytes; `read` receives the count,
// 0 when nothing was pending. Zero when no connection is open or the device failed (unplugged).
int ReadPordexDataPackage(void* buffer, int capacity, int* read);

// Not one of the five: lets a caller that polls ReadPordexDataPackage wait for input instead
// of spinning. Non-zero when input is pending within `timeout_ms`; keep the wait short, since
// a close from another thread waits for it.
int WaitPordexData(int timeout_ms);
