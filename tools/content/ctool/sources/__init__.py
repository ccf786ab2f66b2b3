"""Readers of the designer's sources under content/, each checked against the game's limits."""
