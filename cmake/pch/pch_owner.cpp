// Defines one global, so this source has something to compile.
int tarvel_program_pch_owner = 0;
