"""The one way the comparison tool stops: a Failure says why, in one line."""


class Failure(Exception):
    pass
