#pragma once

// The machine's available physical memory in KB (bytes shifted right by 10); 0 when
// it cannot be read.
double GetAvailablePhysicalMemoryKB();
