# Writes a C++ source that defines the char array NAME (in namespace rvk::engine) holding the UTF-8 text of INPUT.
# Used as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_text.cmake
file(READ "${INPUT}" content)
string(FIND "${content}" ")rvkembed\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${INPUT}; edit that file instead.\n"
     "namespace rvk::engine {\nextern const char ${NAME}[];\nconst char ${NAME}[] = R\"rvkembed(${content})rvkembed\";\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
