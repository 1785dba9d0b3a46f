/*
 * Classifies field types: texts are String and Memo, and Blob joins them as variable-sized.
 */
#include "platform/db/fielddef.h"

namespace Db {

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isVariableType(FieldType type)
{
    return isTextType(type) || type == FieldType::Blob;
}

} // namespace Db
