// A library that carries compiled resources and nothing else of interest.
int LibraryFixtureAnswer() { return 42; }
