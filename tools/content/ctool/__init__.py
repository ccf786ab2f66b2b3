"""The content tool that builds data.bar: the build on top, then sources/, checks/, art/ and formats/."""
