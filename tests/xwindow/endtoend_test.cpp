// The real program, driven from outside as a person would.
