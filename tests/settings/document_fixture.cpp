#include "settings/document_fixture.h"

#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/line_in_force.h"
#include "session/global_state.h"
#include "settings/DocumentText.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"

#include <algorithm>
#include <sstream>

namespace zefo::test {

TimeStamp PinnedClock()
{
    TimeStamp t;
    t.year = 2025;
    t.month = 3;
    t.day = 2;
    t.hour = 4;
    t.minute = 5;
    t.second = 6;
    return t;
}

DocumentSession::DocumentSession(bool defaultLine) : m_context(DocumentFileContextOf(m_session.state()))
{
    Session& s = m_session.state();
    s.nuclear.massNumberMasses = true;
    BeamLine& line = CurrentBeamLine(s.lineSetup);
    if (defaultLine)
        BuildDefaultBeamLine(line);
    InitStartupTables(s);
    s.lineSetup.calcBlock->Recount(line);
    s.options.currentOptionFileName = "default.zopt";
    s.options.paths.commentText = "A test";
    m_context.clock = PinnedClock;
}

std::string DocumentSession::Text(int fileKind) { return DocumentFileText(m_context, "test.zpp", fileKind); }

Result<int> DocumentSession::Read(const std::string& text, int fileKind, int fileVersion, bool progress)
{
    DocumentText file("test.zpp", text);
    return ReadDocumentFile(m_context, file, fileKind, fileVersion, progress);
}

std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

int CountLinesWith(const std::string& text, const std::string& piece)
{
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        count += line.find(piece) != std::string::npos ? 1 : 0;
    return count;
}

} // namespace zefo::test
