#include "platform/net/messagewriter.h"

#include "platform/net/messages.h"
#include "platform/net/values.h"

#include <type_traits>

namespace Net {

MessageWriter::MessageWriter(QAnyStringView type)
    : m_writer(&m_bytes)
{
    // Indefinite length: handlers add keys without counting them first.
    m_writer.startMap();
    m_writer.append(Key::Type);
    appendText(type);
}

MessageWriter::MessageWriter(QAnyStringView type, qint64 id)
    : MessageWriter(type)
{
    m_writer.append(Key::Id);
    m_writer.append(id);
}

void MessageWriter::appendText(QAnyStringView text)
{
    text.visit([this](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>)
            m_writer.appendTextString(reinterpret_cast<const char *>(view.data()), view.size());
        else
            m_writer.append(view);
    });
}

void MessageWriter::add(QAnyStringView key, const QCborValue &value)
{
    appendText(key);
    value.toCbor(m_writer);
}

void MessageWriter::addFields(const FieldDefs &fields)
{
    m_writer.append(Key::Fields);
    m_writer.startArray(quint64(fields.size()));
    for (const FieldDef &f : fields) {
        m_writer.startArray(4);
        m_writer.append(f.name);
        m_writer.append(dataTypeName(f.type));
        m_writer.append(qint64(f.size));
        m_writer.append(f.key);
        m_writer.endArray();
    }
    m_writer.endArray();
}

void MessageWriter::beginRows()
{
    m_writer.append(Key::Rows);
    m_writer.startArray();
}

void MessageWriter::beginRow(qsizetype columns)
{
    m_writer.startArray(quint64(columns));
}

void MessageWriter::writeNull()
{
    m_writer.append(nullptr);
}

void MessageWriter::writeInteger(qint64 value)
{
    m_writer.append(value);
}

void MessageWriter::writeFloat(double value)
{
    m_writer.append(value);
}

void MessageWriter::writeBoolean(bool value)
{
    m_writer.append(value);
}

void MessageWriter::writeText(QStringView value)
{
    m_writer.append(value);
}

void MessageWriter::writeUtf8Text(const char *utf8, qsizetype size)
{
    m_writer.appendTextString(utf8, size);
}

void MessageWriter::writeBytes(QByteArrayView value)
{
    m_writer.appendByteString(value.data(), value.size());
}

void MessageWriter::writeDateTime(double days)
{
    m_writer.append(DateTimeTag);
    m_writer.append(days);
}

void MessageWriter::writeValue(const QCborValue &value)
{
    value.toCbor(m_writer);
}

void MessageWriter::endRow()
{
    m_writer.endArray();
}

void MessageWriter::endRows()
{
    m_writer.endArray();
}

QByteArray MessageWriter::finish()
{
    if (!m_finished) {
        m_writer.endMap();
        m_finished = true;
    }
    return m_bytes;
}

} // namespace Net
