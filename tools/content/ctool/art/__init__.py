"""The painters of the art: the painting kits and one painter per sprite family."""
