#pragma once
// XML built and read as text, without a parser, for the requests and answers
// exchanged with the document-management program: the predefined entities
// (and the euro sign, written "&#128;" as in the Windows western code page),
// the presence of a tag and the text value of a tag. Positions count from 1;
// only the first occurrence of a tag is read.

#include <QChar>
#include <QString>

// "&", the double quote, "'", "<", ">" and "€" written "&amp;", "&quot;",
// "&apos;", "&lt;", "&gt;" and "&#128;".
QString EncoderEntitesXML(const QString& Chaine);

// The six entities above turned back into their characters, each entity of
// the text read once: "&amp;lt;" gives "&lt;".
QString DecoderEntitesXML(const QString& Chaine);

// The XML holds both "<Balise>" and "</Balise>", or holds "<Balise />".
bool BalisePresente(const QString& Balise, const QString& XML);

// The text after the first "<Balise>" up to the next "<", once every "&lt;"
// and "&gt;" of the XML has become "<" and ">" (tags sent escaped inside
// another value are found). Position receives the position of that "<" (0
// when none follows, the value being empty then); without the opening tag the
// value is empty and Position is the position just after "<Balise />" when
// that form is present, else the length of the XML.
QString ExtraireValeurBalise(const QString& Balise, const QString& XML);
QString ExtraireValeurBalise(const QString& Balise, const QString& XML, int& Position);

// The position of the first Caractere at or after Depart; 0 when there is none.
int PositionCaractere(const QString& Chaine, int Depart, QChar Caractere);
