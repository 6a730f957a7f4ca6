// Form fields' state and the form's submission and reset.
#include <cctype>

#include "platform/web/events.h"
#include "platform/web/html_document.h"

namespace corvale::web {

namespace {

// Lowers letters byte by byte; the cast to unsigned char keeps std::tolower from getting a
// negative value for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Input types whose value goes into a submission as it stands, "hidden" and "file" among them;
// checkbox, radio, submit and image are handled apart, and any other type is left out.
bool IsTextInputType(const std::string& type) {
    return type == "text" || type == "password" || type == "hidden" || type == "file" || type == "search" ||
           type == "email" || type == "url" || type == "tel" || type == "number";
}

// Puts '&' only between pairs: a first call gives "a=1", a second makes it "a=1&b=x+y".
void Append(std::string& out, const std::string& name, const std::string& value) {
    if (!out.empty())
        out += '&';
    out += EncodeFormField(name) + "=" + EncodeFormField(value);
}

}  // namespace

// A missing or empty type attribute counts as "text"; any other is lowercased, so type="Radio"
// reads as "radio".
std::string InputType(const Node& node) {
    const std::string* type = node.Attribute("type");
    if (!type || type->empty())
        return "text";
    return Lower(*type);
}

std::vector<Node*> OptionsOf(Node& select) {
    std::vector<Node*> options;
    ForEachElement(select, [&](Node* node) {
        if (node->tag == "option")
            options.push_back(node);
    });
    return options;
}

// A user's change wins over the markup, then the selected attribute; failing both, an option
// counts only as the first of a single-choice list (no multiple, size absent or exactly "1") in
// which no option is chosen. With three unmarked options the first gives true and the other two
// false.
bool IsSelected(const Node& node) {
    if (node.selectedChanged)
        return node.selected;
    if (node.HasAttribute("selected"))
        return true;
    // A single-choice list without a marked option shows its first one chosen.
    Node* select = node.parent;
    while (select && select->tag != "select")
        select = select->parent;
    if (!select || select->HasAttribute("multiple") || select->AttributeOr("size", "1") != "1")
        return false;
    std::vector<Node*> options = OptionsOf(*select);
    for (Node* option : options)
        if (option->selectedChanged ? option->selected : option->HasAttribute("selected"))
            return false;
    return !options.empty() && options.front() == &node;
}

bool IsChecked(const Node& node) { return node.checkedChanged ? node.checked : node.HasAttribute("checked"); }

// A typed value wins once set; otherwise a textarea gives its text, an option its value attribute
// (even an empty one) or else its inner text, a select its first selected option's value or an
// empty string, and a checkbox or radio without a value attribute "on".
std::string ValueOf(const Node& node) {
    if (node.valueChanged)
        return node.value;
    if (node.tag == "textarea")
        return TextContent(node);
    if (node.tag == "option") {
        if (const std::string* value = node.Attribute("value"))
            return *value;
        return InnerText(node);
    }
    if (node.tag == "select") {
        Node& select = const_cast<Node&>(node);
        for (Node* option : OptionsOf(select))
            if (IsSelected(*option))
                return ValueOf(*option);
        return {};
    }
    if (node.tag == "input") {
        std::string type = InputType(node);
        if ((type == "checkbox" || type == "radio") && !node.HasAttribute("value"))
            return "on";
    }
    return node.AttributeOr("value");
}

// Starts at the parent, so a form node gives the form around it, not itself.
Node* FormOf(Node* node) {
    for (Node* up = node ? node->parent : nullptr; up; up = up->parent)
        if (up->tag == "form")
            return up;
    return nullptr;
}

// Letters, digits and * - . _ stay, a space becomes '+', a line feed becomes "%0D%0A" and a
// carriage return is dropped, so "\r\n" and "\n" both give one "%0D%0A"; any other byte is %XX in
// uppercase hex, so '&' gives "%26".
std::string EncodeFormField(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else if (c == '\n') {
            out += "%0D%0A";
        } else if (c != '\r') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Disabled fields are skipped. An image input adds coordinates of 0 only as the submitter, named
// or not ("x=0&y=0", or "go.x=0&go.y=0" for name "go"); every other field needs a non-empty name.
// Checkboxes and radios go only when checked, submit inputs and buttons only as the submitter, and
// a select adds one pair per selected option, so a multiple list repeats its name.
std::string EncodeForm(Node& form, Node* submitter) {
    std::string out;
    ForEachElement(form, [&](Node* field) {
        if (field->HasAttribute("disabled"))
            return;
        const std::string* name = field->Attribute("name");
        if (field->tag == "input") {
            std::string type = InputType(*field);
            if (type == "image") {
                if (field == submitter) {
                    std::string prefix = name && !name->empty() ? *name + "." : "";
                    Append(out, prefix + "x", "0");
                    Append(out, prefix + "y", "0");
                }
                return;
            }
            if (!name || name->empty())
                return;
            if (type == "checkbox" || type == "radio") {
                if (IsChecked(*field))
                    Append(out, *name, ValueOf(*field));
            } else if (type == "submit") {
                if (field == submitter)
                    Append(out, *name, ValueOf(*field));
            } else if (IsTextInputType(type)) {
                Append(out, *name, ValueOf(*field));
            }
            return;
        }
        if (!name || name->empty())
            return;
        if (field->tag == "textarea") {
            Append(out, *name, ValueOf(*field));
        } else if (field->tag == "select") {
            for (Node* option : OptionsOf(*field))
                if (IsSelected(*option))
                    Append(out, *name, ValueOf(*option));
        } else if (field->tag == "button" && field == submitter) {
            Append(out, *name, ValueOf(*field));
        }
    });
    return out;
}

// The action defaults to the page's address and is resolved against it. A POST sends the fields as
// the body with the enctype as Content-Type; a GET drops any query and fragment from the action
// and appends the fields, so "find?x=1#top" with "q=a" goes to "find?q=a".
void SubmitForm(HtmlDocument& document, Node& form, Node* submitter) {
    std::string action = document.Resolve(form.AttributeOr("action", document.Url()));
    std::string fields = EncodeForm(form, submitter);
    if (Lower(form.AttributeOr("method", "get")) == "post") {
        std::string type = form.AttributeOr("enctype", "application/x-www-form-urlencoded");
        document.NavigateFromPage(action, fields, "Content-Type: " + type + "\r\n");
        return;
    }
    std::size_t cut = action.find_first_of("?#");
    if (cut != std::string::npos)
        action.resize(cut);
    document.NavigateFromPage(action + "?" + fields, {}, {});
}

// Clears every element's typed value and change flags under the form, so each getter falls back to
// the markup, then redraws.
void ResetForm(HtmlDocument& document, Node& form) {
    ForEachElement(form, [](Node* field) {
        field->valueChanged = false;
        field->value.clear();
        field->checkedChanged = false;
        field->selectedChanged = false;
    });
    document.Changed();
}

}  // namespace corvale::web
