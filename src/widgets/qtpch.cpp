// The owner of the Qt targets' precompiled header; it holds no code of its own.
