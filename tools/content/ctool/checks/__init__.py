"""What the game's code needs of the finished archive."""
