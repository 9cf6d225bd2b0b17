# The rules of the files that the program shares with the message centre (common/): the text
# reader's checked texts first of all.
target_link_libraries(vl_base PUBLIC vl_common)
