/*
 * Turns a message id into finished Dutch or English text and, for errors, stores that text in the
 * model. Text asks Lookup for the pair of templates, picks one by language and copies it while
 * filling in the arguments; SetError runs the same path with the model's own language flag and
 * puts the error code beside the result. The only state written is errorcode and error. Because
 * the text is built when the error is set, changing M.Dutch afterwards does not translate an error
 * already stored.
 */
#include "model/messages.h"

#include "model/model.h"

namespace kaldora {

namespace {
// Both pointers refer to string literals, which live as long as the program, so an Entry can be
// copied and returned by value and nothing has to be freed.
struct Entry {
    const char* nl;
    const char* en;
};

// The switch has no default, which lets a compiler that checks enum switches name an id added
// without texts. Both languages of a case must give a placeholder number the same meaning, since
// the caller passes one argument list without knowing which template will be used.
Entry Lookup(Msg id) {
    switch (id) {
    case Msg::FileNotFound: return {"Invoerfile %1 niet gevonden.", "Cannot find file %1."};
    case Msg::FileTooLarge:
        return {"Invoerfile %1 is te groot (meer dan 64 MB).",
                "The input file %1 is too large (more than 64 MB)."};
    case Msg::NotRegularFile:
        return {"Invoerfile %1 is geen gewoon bestand.",
                "The input file %1 is not a regular file."};
    case Msg::TooManyNodes:
        return {"Het aantal knopen is te groot. Het maximum aantal is %1.",
                "The number of nodes is too large. The maximal number is %1."};
    case Msg::MoreNodes:
        return {"Het probleem bevat meer knopen dan opgegeven in de invoerfile.",
                "The problem has more nodes as stated in the inputfile."};
    case Msg::FewerNodes:
        return {"Het probleem bevat minder knopen dan opgegeven in de invoerfile.",
                "The problem has fewer nodes as stated in the inputfile."};
    case Msg::UnknownArcKind:
        // The two escapes are the UTF-8 bytes of an e with diaeresis. A hex escape takes in every
        // hex digit that follows it, and it ends here only because "l" is not one; before a letter
        // from a to f the literal would have to be split.
        return {"Bij inlezing initi\xC3\xABle oplossing is onbekend soort tak aangetroffen.",
                "Incorrect arctype in initial solution in inputfile. "};
    case Msg::StartArcUnknown:
        return {"Tak (%1,%2) in Startoplossing in invoerfile onbekend.",
                "Arc (%1,%2) in Initial Solution in inputfile unknown."};
    case Msg::PureStartCycle:
        return {"Onjuiste startoplossing in invoerfile voor ZNP-probleem.",
                "Incorrect initial solution in inputfile for Pure Network Problem."};
    case Msg::NotDualFeasible:
        return {"Startoplossing is niet duaal toelaatbaar.",
                "Initial solution isn't dual feasible."};
    case Msg::CoordsMissing:
        return {
            "Voor niet alle knopen zijn de co\xC3\xB6rdinaten bekend.\r\n"
            "Vul co\xC3\xB6rdinaten in invoerfile aan, of verwijder de aanwezige "
            "co\xC3\xB6rdinaten.",
            "Some co-ordinates of nodes are missing.\r\n"
            "Complete the co-ordinates in the inputfile or destroy all co-ordinates in the "
            "inputfile."};
    case Msg::NotPure:
        return {
            "Het probleem is geen zuiver netwerk.\r\n Gebruik de gegeneraliseerde methode om dit "
            "probleem op te lossen.",
            "This problem is not a pure network.\r\n Use the generalized method to solve this "
            "problem."};
    case Msg::BadLine:
        return {"De invoerfile is niet correct in regel %1.",
                "Something is wrong with the inputfile in line %1."};
    // The line break of this message is LF CR, as it always was.
    case Msg::NegativeCapacity:
        return {"Het probleem is ONOPLOSBAAR!\n\rTak ( %1, %2) heeft negatieve capaciteit.",
                "The problem is INFEASIBLE!\n\rArc ( %1, %2) has negative capacity."};
    case Msg::NonzeroSum:
        return {"Het probleem is ONOPLOSBAAR!\r\nDe som van de externe stromen is niet-nul.",
                "The problem is INFEASIBLE!\r\nThe sum of the external flows is nonzero."};
    case Msg::BlockingNode:
        return {"Het probleem is ONOPLOSBAAR!\r\nKnoop %1 wordt geblokkeerd.",
                "The problem is INFEASIBLE!\r\nNode %1 is blocking."};
    case Msg::GenMoreNodes:
        return {"Het probleem bevat meer knopen dan opgegeven in de invoerfile",
                "The problem has more nodes as stated in the inputfile"};
    case Msg::GenStartArcUnknown:
        // The braces are ordinary text. Only a percent sign followed by a digit from 1 to 9 is
        // replaced, so the arguments 3 and 7 give {3,7}.
        return {"Tak {%1,%2} in Startoplossing\r\nin invoerfile is onbekend.",
                "Arc {%1,%2} in Initial Solution\r\nin inputfile is unknown."};
    case Msg::GenStartIncorrect:
        return {"Onjuiste startoplossing in invoerfile voor GNP-problemen.",
                "Incorrect initial solution in inputfile for Generalized Network Problem."};
    case Msg::GenNotDualFeasible:
        return {"Startoplossing is niet duaal toelaatbaar", "Initial solution isn't dual feasible"};
    case Msg::GenInfeasible: return {"Het probleem is ONOPLOSBAAR", "The problem is INFEASIBLE"};
    case Msg::Infeasible: return {"Het probleem is ONOPLOSBAAR!", "The problem is INFEASIBLE!"};
    case Msg::IntInfeasible:
        return {"Het geheeltallige probleem is ONOPLOSBAAR", "The integer problem is INFEASIBLE"};
    case Msg::Singular:
        return {"Numerieke fout: de basis is singulier.",
                "Numerical failure: the basis is singular."};
    case Msg::WriteFailed:
        return {"De uitvoer kan niet naar %1 geschreven worden.", "Cannot write the output to %1."};
    case Msg::NoProgress:
        return {"Numerieke fout: de pivotstappen maken geen voortgang meer.",
                "Numerical failure: the pivot steps make no more progress."};
    case Msg::Overflow:
        return {
            "Numerieke fout: de getallen worden te groot om te berekenen (de producten van de "
            "multiplicatoren langs een pad zijn te groot).",
            "Numerical failure: the numbers grow beyond the range of the computation (the "
            "products of the multipliers along a path are too large)."};
    case Msg::OutputIsProblem:
        return {"%1 is de invoerfile zelf; kies een andere naam voor de uitvoer.",
                "%1 is the input file itself; choose another name for the output."};
    // The trailing blank belongs to the text and is the only difference from SaveCaption; without
    // it, anything appended would be joined to the last word.
    case Msg::ResultErrorPrefix: return {"Kaldora Foutmelding ", "Kaldora Error "};
    case Msg::ResultCaption:
        return {"Kaldora Netwerk Programmering", "Kaldora Network Programming"};
    case Msg::ResultSuccess:
        return {
            "Kaldora heeft met succes de oplossing berekend van het netwerk in '%1'.\r\n"
            "De oplossing is opgeslagen in het Data-venster en in '%2'.",
            "Kaldora has successfully solved the network problem in file '%1'.\r\n"
            "The solution has been stored in the Data-window and in '%2'."};
    case Msg::SaveFailed:
        return {
            "Het probleembestand %1 is niet bijgewerkt: %2.\r\nHet bestand is onveranderd "
            "gebleven.",
            "The problem file %1 has not been updated: %2.\r\nThe file has been left unchanged."};
    case Msg::SaveCaption: return {"Kaldora Foutmelding", "Kaldora Error"};
    case Msg::SaveChangedEditor:
        return {
            "%1 is zojuist in de file opgeslagen, maar het venster ervan bevat nog niet opgeslagen "
            "wijzigingen. "
            "Wie die opslaat, overschrijft wat net is opgeslagen.",
            "%1 has just been saved into the file, but its editor window holds changes that are "
            "not saved. "
            "Saving them overwrites what was just saved."};
    case Msg::SaveInfoCaption: return {"Kaldora Mededeling", "Kaldora Information"};
    }
    // Reached only for an id that has no case above. Returning two empty strings keeps the
    // pointers non-null, so Text can build its view and yields an empty message.
    return {"", ""};
}
}  // namespace

std::string Text(Msg id, bool dutch, std::initializer_list<std::string_view> args) {
    Entry e = Lookup(id);
    std::string_view t = dutch ? e.nl : e.en;
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The length test comes before the look at the next character, so a percent sign at the
        // very end is copied as it stands. So are %0 and %%: there is no escape for a literal
        // placeholder.
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9') {
            // Digit 1 maps to index 0. Only one digit is read, so %12 means the first argument
            // followed by the character 2.
            std::size_t k = static_cast<std::size_t>(t[i + 1] - '1');
            // A placeholder without a matching argument disappears from the output instead of
            // reading beyond the list.
            if (k < args.size()) out += *(args.begin() + k);
            // Steps onto the digit; the loop's own increment then moves past it.
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// Only records the error: control returns to the caller, which has to stop its own work. A later
// call replaces an earlier error. Code and id are not checked against each other, and one code can
// go with several ids, as 19 does with WriteFailed and OutputIsProblem.
void SetError(Model& M, int code, Msg id, std::initializer_list<std::string_view> args) {
    M.errorcode = code;
    // The new text is complete before it is assigned, so an argument may be a view of the old
    // M.error.
    M.error = Text(id, M.Dutch, args);
}

}  // namespace kaldora
