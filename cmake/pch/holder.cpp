// Compiles nothing of its own: its target holds a set of precompiled headers that others reuse.
