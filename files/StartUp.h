#pragma once
// What exists before the program runs: every serialisable data class registered
// for creation by name, and the process-wide objects in their order of creation.
// The programs call StartUp first thing in main, on the main thread, before any
// other thread exists.

// Registers every data class with the class registry in the program's fixed
// order, each with schema 1 and versionable, so that an object stored under any
// schema is read by the file version its document sets. Calling it again changes
// nothing.
void RegisterSerializableClasses();

// Creates the process-wide objects that are not plain values, in their order:
// the two default build settings of the rule language. The vocabulary, fonts,
// locale list, flags, limits, data folders, the empty node-descriptor table and
// the Messages queue with its lock are defined with their start-up values in
// their own units.
void InitializeProcessGlobals();

// Both of the above, once per process.
void StartUp();
