/*
 * Turns a filter text into a tree of conditions and tests rows of the record store against it. The
 * constructor runs the lexer over the whole text, then a recursive descent parser builds the
 * nodes. Bind must follow before a non-empty filter is evaluated: it gives each condition its
 * column and converts its literal to that column's type. Evaluate then walks the tree without
 * looking up names or parsing again. Faults found while parsing or binding raise EFilterError
 * through Fail.
 */
#include "TFilterExpr.h"

#include "Currency.h"
#include "TCompare.h"
#include "TFilterLiteral.h"

#include <vector>

// The kinds of token and of comparison a parsed node keeps: TFilterExpr::Node, a member type of
// the class, must not hold a type of the anonymous namespace.
namespace FiltreJetons {

enum class Tok { End, Name, Text, Number, LParen, RParen, Op, And, Or, Not, Is, Null, True, False };
enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

} // namespace FiltreJetons

namespace {

using FiltreJetons::Op;
using FiltreJetons::Tok;

// The position is the zero-based offset of the token's first character, kept for error messages.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Mirrors an operator when its operands change sides: "5 < A" becomes "A > 5". Equality and
// inequality read the same both ways.
Op Flip(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Gt: return Op::Lt;
    case Op::Le: return Op::Ge;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

bool Test(Op op, int cmp)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    }
    return false;
}

[[noreturn]] void Fail(const QString& text, int pos, const QString& why)
{
    // Offsets count from zero inside the code and from one in the message.
    throw EFilterError(QStringLiteral("Filtre incorrect \"%1\" (position %2) : %3").arg(text, QString::number(pos + 1), why));
}

class Lexer {
public:
    explicit Lexer(const QString& text) : FText(text) {}

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        while (true) {
            while (FPos < FText.size() && FText[FPos].isSpace())
                ++FPos;
            if (FPos >= FText.size())
                break;
            tokens.push_back(Next());
        }
        // The closing End token lets the parser peek without a bounds check. Its position is the
        // text's length, so a filter that stops too early is reported just after its last
        // character.
        tokens.push_back({Tok::End, QString(), static_cast<int>(FText.size())});
        return tokens;
    }

private:
    Token Next()
    {
        const int start = static_cast<int>(FPos);
        const QChar c = FText[FPos];
        if (c == u'(' || c == u')') {
            ++FPos;
            return {c == u'(' ? Tok::LParen : Tok::RParen, QString(c), start};
        }
        if (c == u'\'' || c == u'"')
            return Quoted(c, start);
        // What stands between brackets is taken as it is, blanks included, and never reaches Word:
        // [NOT] is a field name, not the operator.
        if (c == u'[') {
            const qsizetype end = FText.indexOf(u']', FPos);
            if (end < 0)
                Fail(FText, start, QStringLiteral("crochet non fermé"));
            Token t{Tok::Name, FText.mid(FPos + 1, end - FPos - 1), start};
            FPos = end + 1;
            return t;
        }
        if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            ++FPos;
            if (FPos < FText.size() && (FText[FPos] == u'=' || (c == u'<' && FText[FPos] == u'>'))) {
                op += FText[FPos];
                ++FPos;
            }
            if (op == QStringLiteral("!"))
                Fail(FText, start, QStringLiteral("opérateur inconnu"));
            return {Tok::Op, op, start};
        }
        // A sign or a point opens a number only when a digit or a point follows. In "A=-1" the
        // operator branch takes "=" alone, then "-1" comes here as one number. Several points are
        // let through, as in "1.2.3"; whether that suits the field is decided when the literal is
        // converted.
        if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && FPos + 1 < FText.size()
                               && (FText[FPos + 1].isDigit() || FText[FPos + 1] == u'.'))) {
            qsizetype end = FPos + 1;
            while (end < FText.size() && (FText[end].isDigit() || FText[end] == u'.'))
                ++end;
            Token t{Tok::Number, FText.mid(FPos, end - FPos), start};
            FPos = end;
            return t;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype end = FPos + 1;
            while (end < FText.size() && (FText[end].isLetterOrNumber() || FText[end] == u'_'))
                ++end;
            const QString word = FText.mid(FPos, end - FPos);
            FPos = end;
            return Word(word, start);
        }
        // Fail does not return, so this path needs no token.
        Fail(FText, start, QStringLiteral("caractère inattendu '%1'").arg(c));
    }

    Token Quoted(QChar quote, int start)
    {
        // Only the opening kind of quote closes the text; the other kind is an ordinary character
        // inside it. 'L''AN' yields L'AN: the pair adds one quote and moves two characters on.
        QString value;
        ++FPos;
        while (true) {
            if (FPos >= FText.size())
                Fail(FText, start, QStringLiteral("texte non fermé"));
            if (FText[FPos] == quote) {
                // A doubled quote stands for one quote inside the text.
                if (FPos + 1 < FText.size() && FText[FPos + 1] == quote) {
                    value += quote;
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return {Tok::Text, value, start};
            }
            value += FText[FPos++];
        }
    }

    // Next has already taken the longest run of letters, digits and underscores, so ORDER stays a
    // name although it begins with OR. Keywords match in any case.
    static Token Word(const QString& word, int start)
    {
        const QString upper = word.toUpper();
        if (upper == u"AND") return {Tok::And, word, start};
        if (upper == u"OR") return {Tok::Or, word, start};
        if (upper == u"NOT") return {Tok::Not, word, start};
        if (upper == u"IS") return {Tok::Is, word, start};
        if (upper == u"NULL") return {Tok::Null, word, start};
        if (upper == u"TRUE" || upper == u"VRAI") return {Tok::True, word, start};
        if (upper == u"FALSE" || upper == u"FAUX") return {Tok::False, word, start};
        return {Tok::Name, word, start};
    }

    // A reference, not a copy: the text must outlive the lexer.
    const QString& FText;
    qsizetype FPos = 0;
};

} // namespace

// And and Or use both children, Not only the left one, and the other two kinds are leaves. The
// parser fills the fields down to negate; bound and value mean nothing until Bind has run.
struct TFilterExpr::Node {
    enum class Kind { And, Or, Not, Compare, IsNull } kind = Kind::Compare;
    std::unique_ptr<Node> left, right;
    // Compare and IsNull
    QString field;
    int pos = 0;
    Op op = Op::Eq;
    Tok literalKind = Tok::Null;
    QString literal;
    bool negate = false;  // IS NOT NULL
    // Bound
    TFilterField bound;
    TFilterLiteral value;
};

namespace {

class Parser {
public:
    using Node = TFilterExpr::Node;
    Parser(const QString& text, std::vector<Token> tokens) : FText(text), FTokens(std::move(tokens)) {}

    std::unique_ptr<Node> Parse()
    {
        // An empty or blank filter has no tree, which Evaluate takes as accepting every row.
        if (Peek().kind == Tok::End)
            return nullptr;
        auto root = Expr();
        // A complete condition followed by something else is refused: "A = 1 B" parses up to the
        // 1, then fails on B at position 7.
        if (Peek().kind != Tok::End)
            Fail(FText, Peek().pos, QStringLiteral("fin de filtre attendue"));
        return root;
    }

private:
    const Token& Peek() const { return FTokens[FIndex]; }
    // Has no bounds check: a caller that takes the End token must fail at once, as each one here
    // does, or the next Peek would run past the vector.
    const Token& Take() { return FTokens[FIndex++]; }

    std::unique_ptr<Node> Binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Expr works on Terms and Term on Factors, which makes AND bind tighter than OR: "A=1 OR B=2
    // AND C=3" becomes Or(A, And(B, C)). Equal operators group from the left.
    std::unique_ptr<Node> Expr()
    {
        auto left = Term();
        while (Peek().kind == Tok::Or) {
            Take();
            left = Binary(Node::Kind::Or, std::move(left), Term());
        }
        return left;
    }

    std::unique_ptr<Node> Term()
    {
        auto left = Factor();
        while (Peek().kind == Tok::And) {
            Take();
            left = Binary(Node::Kind::And, std::move(left), Factor());
        }
        return left;
    }

    static bool IsLiteral(Tok k)
    {
        return k == Tok::Text || k == Tok::Number || k == Tok::True || k == Tok::False || k == Tok::Null;
    }

    static Op ToOp(const QString& s)
    {
        if (s == u"=") return Op::Eq;
        if (s == u"<>" || s == u"!=") return Op::Ne;
        if (s == u"<") return Op::Lt;
        if (s == u">") return Op::Gt;
        if (s == u"<=") return Op::Le;
        return Op::Ge;
    }

    std::unique_ptr<Node> Factor()
    {
        // The reference stays valid through the later Takes because the token vector is not
        // changed after construction.
        const Token& t = Take();
        if (t.kind == Tok::Not) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            // NOT applies to the next factor only: "NOT A=1 AND B=2" means (NOT A=1) AND B=2.
            n->left = Factor();
            return n;
        }
        if (t.kind == Tok::LParen) {
            auto n = Expr();
            // Take has moved on by the time the test fails, so the faulty token is the one before
            // FIndex.
            if (Take().kind != Tok::RParen)
                Fail(FText, FTokens[FIndex - 1].pos, QStringLiteral("parenthèse fermante attendue"));
            return n;
        }
        auto n = std::make_unique<Node>();
        // Bind reports an unknown field or an unsuitable literal at the start of the condition,
        // whichever side the field is on.
        n->pos = t.pos;
        if (t.kind == Tok::Name) {
            n->field = t.text;
            if (Peek().kind == Tok::Is) {
                Take();
                n->kind = Node::Kind::IsNull;
                if (Peek().kind == Tok::Not) {
                    Take();
                    n->negate = true;
                }
                if (Take().kind != Tok::Null)
                    Fail(FText, FTokens[FIndex - 1].pos, QStringLiteral("NULL attendu"));
                return n;
            }
            const Token& op = Take();
            if (op.kind != Tok::Op)
                Fail(FText, op.pos, QStringLiteral("opérateur de comparaison attendu"));
            const Token& lit = Take();
            if (!IsLiteral(lit.kind))
                Fail(FText, lit.pos, QStringLiteral("valeur attendue"));
            n->op = ToOp(op.text);
            n->literalKind = lit.kind;
            n->literal = lit.text;
            return n;
        }
        if (IsLiteral(t.kind)) {
            const Token& op = Take();
            if (op.kind != Tok::Op)
                Fail(FText, op.pos, QStringLiteral("opérateur de comparaison attendu"));
            const Token& field = Take();
            if (field.kind != Tok::Name)
                Fail(FText, field.pos, QStringLiteral("nom de champ attendu"));
            n->field = field.text;
            // The node always reads field first, so evaluation needs a single form.
            n->op = Flip(ToOp(op.text));
            n->literalKind = t.kind;
            n->literal = t.text;
            return n;
        }
        Fail(FText, t.pos, QStringLiteral("condition attendue"));
    }

    const QString& FText;
    std::vector<Token> FTokens;
    std::size_t FIndex = 0;
};

bool EvaluateCompare(const TFilterExpr::Node& n, const TRecordStore& store, RowId row)
{
    const int col = n.bound.col;
    const TFilterLiteral& v = n.value;
    // Against NULL only = and <> can hold; an ordering such as "A < NULL" is false for every row.
    if (v.isNull) {
        const bool isNull = store.IsNull(row, col);
        return n.op == Op::Ne ? !isNull : (n.op == Op::Eq && isNull);
    }
    const TStorageKind kind = store.Kind(col);
    if (kind == TStorageKind::Text) {
        // A null text reads as the empty text, as a text field's AsString gives it.
        const QStringView value = store.IsNull(row, col) ? QStringView() : store.Text(row, col);
        const Qt::CaseSensitivity cs = v.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // 'IS*' arrives here as the text IS with prefix set. For "ISO", = gives true == true and
        // accepts, <> gives false == true and refuses. Treating every operator but = as <> is
        // right because Bind asks for a prefix with those two only.
        if (v.prefix)
            return (n.op == Op::Eq) == value.startsWith(v.text, cs);
        return Test(n.op, CompareThreeWay(value.compare(v.text, cs), 0));
    }
    // For the other kinds a null value fails every comparison, <> included. So "A <> 1" refuses a
    // null integer while "NOT A = 1" accepts it, since Not inverts the false.
    if (store.IsNull(row, col)) {
        // A null Boolean reads as false, as a Boolean field's AsBoolean gives it: rows written by
        // other programs leave flags null.
        return kind == TStorageKind::Boolean && Test(n.op, CompareThreeWay(decltype(v.integer)(0), v.integer));
    }
    switch (kind) {
    case TStorageKind::Float:
    case TStorageKind::DateTime:
        return Test(n.op, CompareThreeWay(store.Float(row, col), v.real));
    case TStorageKind::Integer:
        // A literal such as 1.5 is kept as a real, so the stored integer is widened: 2 > 1.5
        // holds, where cutting the literal to an integer could change the answer.
        if (v.useReal)
            return Test(n.op, CompareThreeWay(static_cast<double>(store.Int(row, col)), v.real));
        return Test(n.op, CompareThreeWay(store.Int(row, col), v.integer));
    // Both sides are already integers in the same unit: 0 or 1 for a Boolean, the raw amount for a
    // currency.
    case TStorageKind::Boolean:
    case TStorageKind::Currency:
        return Test(n.op, CompareThreeWay(store.Int(row, col), v.integer));
    default:
        return false;
    }
}

// And and Or stop at the first side that settles the result.
bool EvaluateNode(const TFilterExpr::Node& n, const TRecordStore& store, RowId row)
{
    using Kind = TFilterExpr::Node::Kind;
    switch (n.kind) {
    case Kind::And: return EvaluateNode(*n.left, store, row) && EvaluateNode(*n.right, store, row);
    case Kind::Or: return EvaluateNode(*n.left, store, row) || EvaluateNode(*n.right, store, row);
    case Kind::Not: return !EvaluateNode(*n.left, store, row);
    // Comparing with negate inverts the test: for a null value, IS NULL gives true != false, hence
    // true, and IS NOT NULL gives true != true, hence false.
    case Kind::IsNull: return store.IsNull(row, n.bound.col) != n.negate;
    case Kind::Compare: return EvaluateCompare(n, store, row);
    }
    return false;
}

} // namespace

TFilterExpr::TFilterExpr(const QString& text) : FText(text)
{
    // The member is passed rather than the argument because the lexer and the parser keep a
    // reference to it, and Fail quotes it. The tokens hold their own strings, so they outlast the
    // temporary lexer.
    Parser parser(FText, Lexer(FText).Run());
    FRoot = parser.Parse();
}

// These are defaulted here because unique_ptr needs the complete Node to delete it, and the header
// only declares that type.
TFilterExpr::~TFilterExpr() = default;
TFilterExpr::TFilterExpr(TFilterExpr&&) noexcept = default;
TFilterExpr& TFilterExpr::operator=(TFilterExpr&&) noexcept = default;

void TFilterExpr::Bind(const std::function<std::optional<TFilterField>(const QString&)>& resolve,
                       bool caseInsensitive, bool noPartialCompare)
{
    // A std::function lets the lambda call itself. Each run overwrites bound and value from the
    // parsed text, so the same expression can be bound again after the fields have changed.
    std::function<void(Node&)> bind = [&](Node& n) {
        if (n.left)
            bind(*n.left);
        if (n.right)
            bind(*n.right);
        if (n.kind != Node::Kind::Compare && n.kind != Node::Kind::IsNull)
            return;
        const std::optional<TFilterField> f = resolve(n.field);
        if (!f)
            Fail(FText, n.pos, QStringLiteral("champ '%1' inconnu").arg(n.field));
        n.bound = *f;
        if (n.kind == Node::Kind::IsNull)
            return;
        const bool literalIsText = n.literalKind == Tok::Text;
        // The star has its special meaning only in a quoted text under = or <>; in "A > 'IS*'" it
        // is compared as an ordinary character.
        const bool partial = literalIsText && !noPartialCompare && (n.op == Op::Eq || n.op == Op::Ne);
        QString why;
        if (!ConvertFilterLiteral(n.literal, n.literalKind == Tok::Null, n.literalKind == Tok::True,
                                  n.literalKind == Tok::False, f->type, partial, caseInsensitive, n.value, why))
            Fail(FText, n.pos, why);
    };
    if (FRoot)
        bind(*FRoot);
}

bool TFilterExpr::Evaluate(const TRecordStore& store, RowId row) const
{
    return !FRoot || EvaluateNode(*FRoot, store, row);
}
