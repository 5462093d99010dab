.pragma library

// Every item below `root` (depth first, in child order) whose objectName is `name`.
function findAll(root, name) {
    const found = [];
    const visit = item => {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.objectName === name)
                found.push(child);
            visit(child);
        }
    };
    visit(root);
    return found;
}

// Whether `item` lies below `root`.
function isInside(item, root) {
    for (let at = item; at; at = at.parent) {
        if (at === root)
            return true;
    }
    return false;
}
