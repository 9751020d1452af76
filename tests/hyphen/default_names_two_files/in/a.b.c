/* Two lines of plain words as text data, not C code, despite the ending. */
tree house
fog
