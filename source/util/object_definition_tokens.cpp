/*
 * Sorts tokens into detection values and sound entries with two stateless switches, and shares the
 * keyword table that is built on the first call.
 */
#include "util/object_definition_tokens.h"

#include "util/keyword_tables.h"

const Keyword_Table& Object_Keyword_Table() {
    static const Keyword_Table table(Object_Keywords);
    return table;
}

// Answers run from 0 to 5, below OBJECT_DETECTION_COUNT; test for -1 before using one as an index.
int Object_Detection_Index(Keyword_Token token) {
    switch (token) {
    case OBJECT_TOKEN_IR_UV: return 0;
    case OBJECT_TOKEN_RADAR: return 1;
    case OBJECT_TOKEN_HEAT: return 2;
    case OBJECT_TOKEN_ULTRASONIC: return 3;
    case OBJECT_TOKEN_MOTION: return 4;
    case OBJECT_TOKEN_MAGNETIC: return 5;
    default: return -1;
    }
}

bool Is_Object_Sound_Token(Keyword_Token token) {
    switch (token) {
    case OBJECT_TOKEN_DAMAGES:
    case OBJECT_TOKEN_DESTRUCTION:
    case OBJECT_TOKEN_MOTOR:
    case OBJECT_TOKEN_STEPS:
    case OBJECT_TOKEN_WHEELS: return true;
    default: return false;
    }
}
