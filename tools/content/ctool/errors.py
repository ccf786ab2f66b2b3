"""The one error the content tool raises for a source that breaks a rule of the game's readers."""


class ContentError(Exception):
    """A content source breaks a limit or a format rule; the message names the item."""
