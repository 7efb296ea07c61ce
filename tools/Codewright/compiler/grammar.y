/* The script language: an LALR(1) grammar whose actions compile as they reduce (there is no
   syntax tree). Expressions go into the current expression block; statements gather code
   blocks; file-scope productions declare names, functions, struct types and states. An action
   marked STOP ends the parse once a fatal message has been recorded. */

%code requires {
#include "Codewright/compiler/parser_value.h"
#define YYSTYPE_IS_TRIVIAL 1
}

%code {
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/front_end.h"
#include "Codewright/compiler/grammar_actions.h"
#include "Codewright/compiler/parser_records.h"
#include "Codewright/compiler/preprocessor.h"
#include "Codewright/compiler/scanner.h"

/* Stacks start with room for 200 entries and double up to 10000. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

/* Grown stacks are kept in a list: when the compiler heap runs out in the middle of a parse,
   the exception passes yyparse by, and the next parse releases what it left. */
#define YYMALLOC parser_stack_alloc
#define YYFREE parser_stack_free
void* parser_stack_alloc(std::size_t bytes);
void parser_stack_free(void* block);

/* A new operand record holding the operand that `value` computes: the routine that computes it
   writes it straight into the record, which spares a copy of the whole operand. */
#define OPERAND(value) (new (operand_record()) Expr_Operand(value))

#define STOP do { if (compiler_fatal()) YYABORT; } while (0)
#define END_PARSE do { if (compiler_fatal()) YYABORT; YYACCEPT; } while (0)

namespace {
// Results of operations, each in a record of its own.
Expr_Operand* binary_result(const char* operator_text, const Expr_Operand* left,
                            const Expr_Operand* right) {
  return OPERAND(binary_expression(operator_text, *left, *right));
}

Expr_Operand* assign_result(const Expr_Operand* target, int32_t operator_code,
                            const Expr_Operand* source) {
  return OPERAND(assign_expression(*target, operator_code, *source));
}

Expr_Operand* unary_result(const Expr_Operand* operand, char operator_character) {
  return OPERAND(unary_expression(*operand, operator_character));
}

void yyerror(const char* message) {
  const bool overflow = std::strcmp(message, "memory exhausted") == 0;
  compiler_message(compiler_line, 17, overflow ? "parser stack overflow" : "parse error");
}
}  // namespace
}

%define api.value.type {Parser_Value}
%expect 1

%token STRING_LITERAL 258
%token RESERVED_259 259
%token ARROW 260 SHIFT_LEFT 261 SHIFT_RIGHT 262 LESS_EQUAL 263 GREATER_EQUAL 264
%token EQUAL 265 NOT_EQUAL 266 LOGICAL_AND 267 LOGICAL_OR 268 ASSIGN_OP 269
%token VOID 270 INT 271 FLOAT 272 FVECTOR 273 STRING 274 VEC 275 TYPEDEF 276 STRUCT 277
%token RESERVED_278 278 RESERVED_279 279
%token EXTERN 280 STATIC 281
%token CASE 282 DEFAULT 283 IF 284 ELSE 285 SWITCH 286 WHILE 287 DO 288 FOR 289
%token RESERVED_290 290
%token CONTINUE 291 BREAK 292 RETURN 293 DEFINE 294
%token RESERVED_295 295
%token IFDEF 296 IFNDEF 297
%token RESERVED_298 298
%token UNDEF 299 CONSTANT 300 INC 301 DEC 302 IDENTIFIER 303 STATE 304 OVERRIDE 305
%token RESERVED_306 306 RESERVED_307 307 RESERVED_308 308 RESERVED_309 309
%token RESERVED_310 310 RESERVED_311 311 RESERVED_312 312 RESERVED_313 313

%start program

%%

constant
  : CONSTANT
  | STRING_LITERAL { $$.operand = OPERAND(string_constant(add_module_string($1.name))); }
  | VEC '(' CONSTANT ',' CONSTANT ',' CONSTANT ')'
      { $$.operand = OPERAND(vector_from_constants(*$3.operand, *$5.operand, *$7.operand)); }
  ;

primary
  : IDENTIFIER { $$.operand = OPERAND(identifier_operand($1.name)); STOP; }
  | IDENTIFIER '.' IDENTIFIER
      { Expr_Operand* member = new (operand_record()) Expr_Operand;
        if (!member_operand($1.name, $3.name, *member)) END_PARSE;
        $$.operand = member; STOP; }
  | IDENTIFIER '(' ')' { $$.operand = OPERAND(compile_call($1.name, nullptr)); }
  | IDENTIFIER '(' argument_list ')' { $$.operand = OPERAND(compile_call($1.name, $3.arguments)); }
  | constant
  | '(' expression ')' { $$ = $2; }
  ;

postfix_expr
  : primary
  | postfix_expr INC { $$.operand = assign_result($1.operand, 4, $2.operand); }
  | postfix_expr DEC { $$.operand = assign_result($1.operand, 5, $2.operand); }
  ;

unary_expr
  : postfix_expr
  | INC unary_expr { $$.operand = assign_result($2.operand, 4, $1.operand); }
  | DEC unary_expr { $$.operand = assign_result($2.operand, 5, $1.operand); }
  | unary_operator unary_expr { $$.operand = unary_result($2.operand, $1.unary); }
  ;

unary_operator
  : '-' { $$.unary = '-'; }
  | '~' { $$.unary = '~'; }
  | '!' { $$.unary = '!'; }
  ;

multiplicative_expr
  : unary_expr
  | multiplicative_expr '*' unary_expr { $$.operand = binary_result("*", $1.operand, $3.operand); }
  | multiplicative_expr '/' unary_expr { $$.operand = binary_result("/", $1.operand, $3.operand); }
  | multiplicative_expr '%' unary_expr { $$.operand = binary_result("%", $1.operand, $3.operand); }
  ;

additive_expr
  : multiplicative_expr
  | additive_expr '+' multiplicative_expr { $$.operand = binary_result("+", $1.operand, $3.operand); }
  | additive_expr '-' multiplicative_expr { $$.operand = binary_result("-", $1.operand, $3.operand); }
  ;

shift_expr
  : additive_expr
  | shift_expr SHIFT_LEFT additive_expr { $$.operand = binary_result("<<", $1.operand, $3.operand); }
  | shift_expr SHIFT_RIGHT additive_expr { $$.operand = binary_result(">>", $1.operand, $3.operand); }
  ;

relational_expr
  : shift_expr
  | relational_expr '<' shift_expr { $$.operand = binary_result("<", $1.operand, $3.operand); }
  | relational_expr '>' shift_expr { $$.operand = binary_result(">", $1.operand, $3.operand); }
  | relational_expr LESS_EQUAL shift_expr { $$.operand = binary_result("<=", $1.operand, $3.operand); }
  | relational_expr GREATER_EQUAL shift_expr { $$.operand = binary_result(">=", $1.operand, $3.operand); }
  ;

equality_expr
  : relational_expr
  | equality_expr EQUAL relational_expr { $$.operand = binary_result("==", $1.operand, $3.operand); }
  | equality_expr NOT_EQUAL relational_expr { $$.operand = binary_result("!=", $1.operand, $3.operand); }
  ;

and_expr
  : equality_expr
  | and_expr '&' equality_expr { $$.operand = binary_result("&", $1.operand, $3.operand); }
  ;

xor_expr
  : and_expr
  | xor_expr '^' and_expr { $$.operand = binary_result("^", $1.operand, $3.operand); }
  ;

or_expr
  : xor_expr
  | or_expr '|' xor_expr { $$.operand = binary_result("|", $1.operand, $3.operand); }
  ;

logical_and_expr
  : or_expr
  | logical_and_expr LOGICAL_AND or_expr { $$.operand = binary_result("&&", $1.operand, $3.operand); }
  ;

logical_or_expr
  : logical_and_expr
  | logical_or_expr LOGICAL_OR logical_and_expr { $$.operand = binary_result("||", $1.operand, $3.operand); }
  ;

assignment_expr
  : logical_or_expr
  | unary_expr ASSIGN_OP assignment_expr
      { $$.operand = assign_result($1.operand, $2.code, $3.operand); STOP; }
  ;

expression
  : assignment_expr { STOP; }
  | expression ',' assignment_expr
  ;

argument
  : constant
  | IDENTIFIER { $$.operand = OPERAND(identifier_operand($1.name)); STOP; }
  | IDENTIFIER '.' IDENTIFIER
      { Expr_Operand* member = new (operand_record()) Expr_Operand;
        if (!member_operand($1.name, $3.name, *member)) END_PARSE;
        $$.operand = member; STOP; }
  ;

argument_list
  : argument { $$.arguments = add_argument(nullptr, *$1.operand); STOP; }
  | argument_list ',' argument { $$.arguments = add_argument($1.arguments, *$3.operand); STOP; }
  ;

parameter
  : type_specifier IDENTIFIER { declare_parameter($2.name, $1.type, nullptr); STOP; }
  | IDENTIFIER IDENTIFIER { declare_parameter($2.name, 0, $1.name); STOP; }
  ;

parameter_list
  : parameter
  | parameter_list ',' parameter
  ;

statement
  : expression_statement
  | selection_statement
  | iteration_statement
  | compound_statement
  | return_statement
  ;

compound_statement
  : '{' '}' { $$.block = compound_statement(nullptr); }
  | '{' statement_list '}' { $$.block = compound_statement($2.block); }
  | '{' declaration_list statement_list '}' { $$.block = compound_statement($3.block); STOP; }
  ;

statement_list
  : statement
      { Code_Block* list = new_statement(); join_statements(list, $1.block);
        $$.block = list; STOP; }
  | statement_list statement
      { stamp_block($1.block, scanner_position()); join_statements($1.block, $2.block);
        $$.block = $1.block; STOP; }
  ;

expression_statement
  : ';' { $$.block = new_statement(); }
  | expression ';' { $$.block = take_expression_block(*$1.operand); STOP; }
  ;

if_head
  : IF '(' expression ')' { $$.block = take_expression_block(*$3.operand); STOP; }
  ;

selection_statement
  : if_head statement { $$.block = if_statement($1.block, $2.block, nullptr); STOP; }
  | if_head statement ELSE statement { $$.block = if_statement($1.block, $2.block, $4.block); STOP; }
  | switch_head '{' case_list '}' { $$.block = switch_statement($1.block, *$3.cases, nullptr); }
  | switch_head '{' case_list default_clause '}'
      { $$.block = switch_statement($1.block, *$3.cases, $4.block); }
  ;

switch_head
  : SWITCH '(' expression ')'
      { $$.block = switch_head(take_expression_block(*$3.operand), $1.position); STOP; }
  ;

case_label
  : CASE expression ':' { $$.block = case_label(take_expression_block(*$2.operand), $1.position); }
  ;

case_clause
  : case_label BREAK ';' { $$.clause = new_parser_record(case_clause($1.block, nullptr, true)); }
  | case_label statement_list
      { $$.clause = new_parser_record(case_clause($1.block, $2.block, false)); }
  | case_label statement_list BREAK ';'
      { $$.clause = new_parser_record(case_clause($1.block, $2.block, true)); }
  ;

case_list
  : case_clause
      { $$.cases = new_parser_record(Case_List{}); append_case_clause($$.cases, $1.clause); }
  | case_list case_clause { append_case_clause($$.cases, $2.clause); }
  ;

default_clause
  : DEFAULT ':' statement { $$.block = $3.block; }
  ;

while_test
  : %empty { $$.block = take_expression_block(*$-1.operand); STOP; }
  ;

iteration_statement
  : WHILE '(' expression ')' while_test statement
      { $$.block = while_statement($5.block, *$3.operand, $6.block); STOP; }
  | DO statement WHILE '(' expression ')' ';'
      { $$.block = do_statement($2.block, *$5.operand); STOP; }
  | FOR '(' expression_statement expression_statement ')' statement
      { $$.block = for_statement($3.block, $4.block, nullptr, $6.block); STOP; }
  | FOR '(' expression_statement expression_statement expression ')' for_step statement
      { $$.block = for_statement($3.block, $4.block, $7.block, $8.block); STOP; }
  ;

for_step
  : %empty { $$.block = take_expression_block(*$-1.operand); STOP; }
  ;

return_statement
  : RETURN ';' { $$.block = return_statement(nullptr, nullptr, $1.position); }
  | RETURN expression ';'
      { $$.block = return_statement(take_expression_block(*$2.operand), $2.operand, $1.position); }
  ;

program
  : external_declaration
  | program external_declaration
  ;

external_declaration
  : declaration { declare_queued_variables(STORAGE_FILE); STOP; }
  | EXTERN declaration { declare_queued_variables(STORAGE_EXTERN); STOP; }
  | STATIC declaration { declare_queued_variables(STORAGE_STATIC); STOP; }
  | prototype
  | directive
  | struct_definition
  | function_definition
  | state_definition
  ;

type_specifier
  : INT { $$.type = 1; }
  | FLOAT { $$.type = 2; }
  | FVECTOR { $$.type = 3; }
  | STRING { $$.type = 4; }
  | VOID { $$.type = 0; }
  ;

function_body_start
  : %empty
      { function_body_start($0.declarator->name, $0.declarator->type, $0.declarator->parameters);
        STOP; }
  ;

function_definition
  : function_declarator function_body_start compound_statement
      { function_definition($1.declarator->name, $1.declarator->type, $1.declarator->parameters,
                            $3.block);
        STOP; }
  ;

struct_definition
  : TYPEDEF STRUCT '{' member_declarations '}' IDENTIFIER ';' { define_struct($6.name); STOP; }
  ;

function_declarator
  : type_specifier IDENTIFIER '(' ')'
      { $$.declarator = new_parser_record(Declarator{$2.name, $1.type, nullptr}); }
  | type_specifier IDENTIFIER '(' parameter_list ')'
      { $$.declarator = new_parser_record(Declarator{$2.name, $1.type, pending_params()}); }
  | IDENTIFIER IDENTIFIER '(' ')'
      { $$.declarator = new_parser_record(Declarator{$2.name, struct_type_id($1.name), nullptr});
        STOP; }
  | IDENTIFIER IDENTIFIER '(' parameter_list ')'
      { $$.declarator =
            new_parser_record(Declarator{$2.name, struct_type_id($1.name), pending_params()});
        STOP; }
  ;

member_declarator_list
  : type_specifier IDENTIFIER { add_declarator($2.name, $1.type); $$.type = $1.type; STOP; }
  | member_declarator_list ',' IDENTIFIER { add_declarator($3.name, $1.type); STOP; }
  ;

member_declarations
  : member_declarator_list ';'
  | member_declarations member_declarator_list ';'
  ;

variable_list
  : type_specifier IDENTIFIER
      { add_declarator($2.name, $1.type)->storage_class = STORAGE_FILE; $$.type = $1.type; STOP; }
  | variable_list ',' IDENTIFIER { add_declarator($3.name, $1.type)->storage_class = STORAGE_FILE; }
  ;

struct_variable_list
  : IDENTIFIER IDENTIFIER
      { $$.type = struct_type_id($1.name);
        add_declarator($2.name, $$.type)->storage_class = STORAGE_FILE; STOP; }
  | struct_variable_list ',' IDENTIFIER
      { add_declarator($3.name, $1.type)->storage_class = STORAGE_FILE; }
  ;

prototype
  : function_declarator ';'
      { if (!prototype($1.declarator->name, $1.declarator->type, $1.declarator->parameters))
          END_PARSE;
        STOP; }
  ;

declaration
  : variable_list ';'
  | struct_variable_list ';'
  ;

declaration_list
  : declaration { declare_queued_locals(); }
  | declaration_list declaration { declare_queued_locals(); }
  ;

directive
  : '#' DEFINE IDENTIFIER primary
      { if ($4.operand->kind == OPERAND_CONSTANT) set_define($3.name, *$4.operand);
        else compiler_message(compiler_line, 37);
        STOP; }
  | '#' IFDEF IDENTIFIER { if (!find_define($3.name)) start_skipping(); }
  | '#' IFNDEF IDENTIFIER { if (find_define($3.name)) start_skipping(); }
  | '#' UNDEF IDENTIFIER { undefine_symbol($3.name); }
  ;

state_head
  : STATE ':' primary { $$.state_key = state_head(*$3.operand, false); }
  | OVERRIDE STATE ':' primary { $$.state_key = state_head(*$4.operand, true); }
  ;

state_body_start
  : %empty { start_body(); }
  ;

state_definition
  : state_head state_body_start compound_statement { state_definition($1.state_key, $3.block); STOP; }
  ;

%%

namespace {
std::vector<void*> Parser_Stacks;

void free_parser_stacks() {
  for (void* block : Parser_Stacks) std::free(block);
  Parser_Stacks.clear();
}
}  // namespace

void* parser_stack_alloc(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block) Parser_Stacks.push_back(block);
  return block;
}

void parser_stack_free(void* block) {
  auto it = std::find(Parser_Stacks.begin(), Parser_Stacks.end(), block);
  if (it != Parser_Stacks.end()) Parser_Stacks.erase(it);
  std::free(block);
}

void parse_source(std::FILE* source) {
  free_parser_stacks();
  reset_parser_pools();
  reset_grammar_actions();
  if (scanner_start(source)) yyparse();
  scanner_finish();
}

void reset_scanner() {
  free_parser_stacks();
  reset_parser_pools();
  scanner_finish();
  reset_grammar_actions();
}
