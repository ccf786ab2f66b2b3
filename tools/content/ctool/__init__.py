"""Writers, readers and checks of the content tool that builds data.bar."""
