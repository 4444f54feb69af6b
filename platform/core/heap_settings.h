#pragma once

// The general heap's policy for freed memory.

// Called once at program start: memory the program frees stays with it for
// the next path, drawing or frame, instead of going back to the system and
// being faulted in again page by page (a 10,000-element offset in memory
// just handed back took ten times as long). Blocks up to a gigabyte come
// from the heap rather than their own mappings, and the heap keeps up to a
// gigabyte free at its top. The process's size stays at its peak.
// Returns false where the allocator refused a setting.
bool KeepFreedMemory();
