"""Writers of the file formats the game reads, and the readers that follow its reading rules."""
